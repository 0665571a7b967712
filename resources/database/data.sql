-- Rows that a first start gets.

-- The initial options: all on, tmp 0, Type 2, User_ID 1. The margins carry
-- texts and no number, so they load as 0.
INSERT INTO Settings (Category, Code, tmp, Value1, Value2, Value3, Type, User_ID) VALUES
  (0, 0, 0, 1, NULL, NULL, 2, 1),
  (3, 0, 0, 1, NULL, NULL, 2, 1),
  (4, 3, 0, 1, NULL, NULL, 2, 1),
  (6, 0, 0, 1, NULL, NULL, 2, 1),
  (6, 7, 0, 1, NULL, NULL, 2, 1),
  (6, 8, 0, 1, NULL, NULL, 2, 1),
  (7, 2, 0, 1, NULL, NULL, 2, 1),
  (7, 3, 0, 1, NULL, NULL, 2, 1),
  (7, 30, 0, 1, NULL, NULL, 2, 1),
  (7, 34, 0, 1, NULL, NULL, 2, 1),
  (7, 101, 0, 1, NULL, NULL, 2, 1),
  (7, 102, 0, 1, NULL, NULL, 2, 1),
  (7, 103, 0, 1, NULL, NULL, 2, 1),
  (7, 104, 0, 1, NULL, NULL, 2, 1),
  (7, 105, 0, 1, NULL, NULL, 2, 1),
  (7, 107, 0, 1, NULL, NULL, 2, 1),
  (7, 108, 0, 1, NULL, NULL, 2, 1),
  (7, 20, 0, 1, 1, NULL, 2, 1),
  (7, 21, 0, 1, 0, NULL, 2, 1),
  (7, 12, 0, 1, NULL, '1', 2, 1),
  (7, 13, 0, 1, NULL, '0', 2, 1),
  (7, 14, 0, 1, NULL, '0', 2, 1),
  (7, 15, 0, 1, NULL, '0', 2, 1),
  (8, 0, 0, 1, NULL, '', 2, 1),
  (8, 1, 0, 1, NULL, NULL, 2, 1),
  (11, 0, 0, 1, 1, NULL, 2, 1),
  (12, 0, 0, 1, 1, NULL, 2, 1);

INSERT INTO Version (Name, Date, UpdateDate, Release) VALUES
  ('3.80', '1396/02/10', '1396/02/10', 1),
  ('3.85', '1396/06/01', '1396/06/01', 1),
  ('3.90', '1396/11/20', '1396/11/20', 1),
  ('3.90', '1396/11/20', '1397/01/15', 1),
  ('3.91', '1397/03/05', '1397/03/05', 1),
  ('3.92', '1397/07/12', '1397/07/12', 1),
  ('3.95', '1398/01/20', '1398/01/20', 1),
  ('3.97', '1398/08/02', '1398/08/02', 1),
  ('3.98', '1399/02/14', '1399/02/14', 1),
  ('3.99', '1399/04/14', '1399/04/14', 1),
  ('4.0', '1400/01/10', '1400/01/10', 1),
  ('4.00', '1400/01/10', '1400/02/01', 1),
  ('4.01', '1400/09/18', '1400/09/18', 1),
  ('4.02', '1401/05/03', '1401/05/03', 1),
  ('4.03', '1402/02/25', '1402/02/25', 1);

INSERT INTO Info (Code, Name, Tel, Address, ImageAddress, EconomicIssue, PostalCode)
  VALUES ('', '', '', '', '', '', '');

INSERT INTO Description_Groups (ID, Name) VALUES (1, 'پیش فرض');
INSERT INTO Descriptions (ID, Name, Group_ID) VALUES
  (1, 'بابت پرداخت اجاره بها', 1),
  (2, 'حامل', 1);
