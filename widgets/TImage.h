#pragma once

#include "TJPEGImage.h"

#include <QString>
#include <QWidget>

// A fixed-size control showing one JPEG from the Qt resources, unscaled, at its top-left corner.
// Meant to be placed in Designer as a promoted QWidget with pictureResource set.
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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_resource;
    TJPEGImage m_picture;
};
