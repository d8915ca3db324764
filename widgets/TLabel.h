#pragma once

#include "DesignFont.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A text label whose size follows its text.
//
// The top-left corner stays where the form put it; every change of text or font
// makes the label exactly as large as the text in its font (an empty text counts
// as one blank) and repaints it. With a wrap width the text breaks at word
// boundaries within that many pixels. A transparent label paints only its
// characters, so whatever lies under it shows through. Without a font name or
// height of its own a label takes its parent's font.
class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(int wrapWidth READ wrapWidth WRITE setWrapWidth)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QString fontName() const { return m_designFont.family; }
    void setFontName(const QString &family);
    int fontHeight() const { return m_designFont.pixelHeight; }
    void setFontHeight(int pixels);

    // Invalid means the palette's window-text colour.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // 0: the text stays on one line.
    int wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(int pixels);

    // The size the label takes for its current text and font.
    QSize textExtent() const;
    QSize sizeHint() const override { return textExtent(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString m_text;
    DesignFont m_designFont;
    QColor m_color;
    bool m_transparent = false;
    int m_wrapWidth = 0;
};
