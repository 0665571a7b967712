#pragma once

// Where Enter and Ctrl+Enter take the current cell of an editable grid, by row and by
// place among the shown columns (0 the first, Last the last).
struct TGridEnterStep
{
    int Row = 0;
    int At = 0;
    bool Append = false;  // a new row is to be appended first
};

// Enter (Forward false) goes to the previous column, from the first to the last column of
// the next row (appending one after the last row); Ctrl+Enter (true) to the next column,
// from the last to the previous row's last column (the first column at the first row).
TGridEnterStep GridEnterStep(int row, int at, int last, int rowCount, bool forward);
