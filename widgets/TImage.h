#pragma once

#include "TJPEGImage.h"

#include <QImage>
#include <QString>
#include <QWidget>

// A fixed-size control showing one JPEG from the Qt resources at its top-left corner.
// Meant to be placed in Designer as a promoted QWidget with pictureResource set.
//
// At 96 dpi the picture is drawn unscaled. On a denser screen (device pixel ratio above 1) the
// control draws the same picture at twice the size, NAME@2x.jpg beside NAME.jpg in the resources,
// where there is one: 1:1 in device pixels at a ratio of 2, smoothly scaled to the device size at
// other ratios. That picture is read and decoded only when the control is first drawn on such a
// screen, so at 96 dpi it costs nothing.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pictureResource READ pictureResource WRITE setPictureResource)

public:
    explicit TImage(QWidget *parent = nullptr);

    QString pictureResource() const { return m_resource; }
    // Loads the JPEG at a resource path such as ":/assets/marksman.jpg" without copying its
    // bytes, and fixes the control's size to the picture's.
    void setPictureResource(const QString &path);

    const TJPEGImage &picture() const { return m_picture; }
    // The picture at twice the size; empty until the control is first drawn at a device pixel
    // ratio above 1, and where the resources hold none.
    const TJPEGImage &highDensityPicture() const { return m_highDensity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TJPEGImage &pictureFor(QSize deviceSize);

    QString m_resource;
    TJPEGImage m_picture;
    TJPEGImage m_highDensity;
    bool m_highDensityLooked = false;
    // The chosen picture scaled to the control's size in device pixels, kept for repaints.
    QImage m_scaled;
    const TJPEGImage *m_scaledFrom = nullptr;
};
