#include "DesignFont.h"

QFont DesignFont::resolve(const QFont &inherited) const {
    QFont font = inherited;
    if (!family.isEmpty())
        font.setFamilies(QStringList{family});
    if (pixelHeight > 0)
        font.setPixelSize(pixelHeight);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
