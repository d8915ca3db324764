#include "DesignFont.h"

#include "FontSetup.h"

QFont DesignFont::resolve(const QFont &inherited) const {
    QFont font(family.isEmpty() ? inherited.families() : QStringList{ResolveDesignFamily(family)});
    if (pixelHeight > 0)
        font.setPixelSize(pixelHeight);
    else if (inherited.pixelSize() > 0)
        font.setPixelSize(inherited.pixelSize());
    else
        font.setPointSizeF(inherited.pointSizeF());
    // Every attribute a desktop font can carry is set, so that none of it is inherited: a widget
    // takes from its parent whatever its own font leaves unset.
    font.setStyleName(QString());
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setOverline(false);
    font.setStrikeOut(false);
    font.setFixedPitch(false);
    font.setStretch(QFont::AnyStretch);
    font.setCapitalization(QFont::MixedCase);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    font.setWordSpacing(0);
    font.setKerning(true);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
