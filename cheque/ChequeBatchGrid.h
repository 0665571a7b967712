#pragma once

class TSmartDBGrid_NRL;
class TTarkeen_DM;

// The grid that shows a cheque batch: a print and a preview button in the first
// two columns, printed rows on light green, the amount, national code, payee and
// date edited in place with the grid's own editors.
void SetUpBatchGrid(TSmartDBGrid_NRL &Grid);
// Puts the batch rows of Module into Grid: the captions of the rows' model, the id
// and the printed mark hidden, the amounts' sum and the rows' count in the footer.
void ShowBatchRows(TSmartDBGrid_NRL &Grid, TTarkeen_DM &Module);
