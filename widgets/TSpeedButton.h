#pragma once

#include "DesignFont.h"

#include <QAbstractButton>

// A raised push button that never takes the focus.
//
// Its caption is centred on one line; it has no picture, no shortcut and is never
// a default button. It looks pressed while the left button is held over it and
// emits clicked() on release over it; releasing elsewhere does nothing.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    QString fontName() const { return m_designFont.family; }
    void setFontName(const QString &family);
    int fontHeight() const { return m_designFont.pixelHeight; }
    void setFontHeight(int pixels);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignFont m_designFont;
};
