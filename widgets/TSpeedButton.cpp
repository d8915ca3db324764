#include "TSpeedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::setFontName(const QString &family) {
    m_designFont.family = family;
    setFont(m_designFont.resolve(font()));
}

void TSpeedButton::setFontHeight(int pixels) {
    m_designFont.pixelHeight = pixels;
    setFont(m_designFont.resolve(font()));
}

QSize TSpeedButton::sizeHint() const {
    QStyleOptionButton option;
    option.initFrom(this);
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

void TSpeedButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    option.text = text();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The style centres the caption in its content area and clips it there. The Windows styles'
    // area (the button less a 2 px frame) is lower than the design font's line, which would cut
    // off the descenders. Where it is, the area grows about the same centre to the line and a
    // pixel above and below it (at fractional scales the line falls between device pixels), over
    // the frame's blank inner rows: the caption is whole in every style and at every scale.
    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int line = fontMetrics().height();
    if (label.rect.height() < line) {
        const int missing = line + 2 - label.rect.height();
        label.rect.adjust(0, -missing / 2, 0, missing - missing / 2);
    }
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
}
