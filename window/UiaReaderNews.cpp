/*
 * Constant answer for UI Automation: news leaves the focus alone.
 */
#include "ReaderNews.h"

bool ReadersHearNewsByFocus() {
    return false;
}
