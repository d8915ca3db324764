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
    painter.drawControl(QStyle::CE_PushButton, option);
}
