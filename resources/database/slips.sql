-- Deposit-slip templates of our own (part code 210). The build fills each
-- row's File from the template file of the same name under slips/.
INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (2101, 'فیش واریز چک (عمومی)', 'DP_2101', NULL, 210);

-- Cash-slip templates of our own (part code 212); the first description line
-- of each says which optional fields the form offers.
INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (2121, 'فیش واریز نقدی (کامل)', 'CP_2121', NULL, 212);
INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (2122, 'فیش واریز نقدی (بدون مشخصات تولد)', 'CP_2122', NULL, 212);
