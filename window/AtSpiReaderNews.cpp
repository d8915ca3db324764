/*
 * Constant answer for AT-SPI: news must take the accessible focus.
 */
#include "ReaderNews.h"

bool ReadersHearNewsByFocus() {
    return true;
}
