/*
 * Fixes the accessible role of table cells as plain Cell.
 */
#include "AccessibleTable.h"

QAccessible::Role AccessibleTable::cellRole() {
    return QAccessible::Cell;
}
