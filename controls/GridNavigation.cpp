/*
 * Computes the target cell from indices alone and moves nothing; with Append set, Row equals
 * rowCount, a row still to be created.
 */
#include "controls/GridNavigation.h"

TGridEnterStep GridEnterStep(int row, int at, int last, int rowCount, bool forward)
{
    if (!forward) {
        if (at > 0)
            return {row, at - 1, false};
        return {row + 1, last, row + 1 >= rowCount};
    }
    if (at < last)
        return {row, at + 1, false};
    if (row > 0)
        return {row - 1, at, false};
    return {row, 0, false};
}
