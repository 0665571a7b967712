-- Deposit-slip templates of our own (part code 210). The build fills each
-- row's File from the template file of the same name under slips/.
INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (2101, 'فیش واریز چک (عمومی)', 'DP_2101', NULL, 210);
