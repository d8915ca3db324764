/*
 * Supplies the role TLabelAccessible::role() reports for labels placed in a table.
 */
#include "AccessibleTable.h"

QAccessible::Role AccessibleTable::cellRole() {
    return QAccessible::StaticText;
}
