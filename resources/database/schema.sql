-- Schema of the program database as the template database carries it.
-- Jet types map as: LONG and AUTOINCREMENT -> INTEGER, BIT -> INTEGER 0/1,
-- TEXT(n) and MEMO -> TEXT, DOUBLE -> REAL, OLE OBJECT -> BLOB. CURRENCY
-- stays declared CURRENCY (numeric affinity): it holds INTEGER
-- ten-thousandths, and queries show such columns as amounts.

CREATE TABLE Cheques_Print (
  CHQ_ID INTEGER NOT NULL,
  CHQ_Name TEXT(255),
  CHQ_H_Page INTEGER,
  CHQ_W_Page INTEGER,
  CHQ_T_Date INTEGER, CHQ_L_Date INTEGER, CHQ_W_Date INTEGER, CHQ_F_Date TEXT(255),
  CHQ_T_Alphabetic_Date INTEGER, CHQ_L_Alphabetic_Date INTEGER, CHQ_W_Alphabetic_Date INTEGER, CHQ_F_Alphabetic_Date TEXT(255),
  CHQ_T_Alphabetic_Price INTEGER, CHQ_L_Alphabetic_Price INTEGER, CHQ_W_Alphabetic_Price INTEGER, CHQ_F_Alphabetic_Price TEXT(255),
  CHQ_T_Price INTEGER, CHQ_L_Price INTEGER, CHQ_W_Price INTEGER, CHQ_F_Price TEXT(255),
  CHQ_T_ToName INTEGER, CHQ_L_ToName INTEGER, CHQ_W_ToName INTEGER, CHQ_F_ToName TEXT(255),
  CHQ_T_Perferazh INTEGER, CHQ_L_Perferazh INTEGER, CHQ_W_Perferazh INTEGER, CHQ_F_Perferazh TEXT(255),
  CHQ_T_Line INTEGER, CHQ_L_Line INTEGER, CHQ_W_Line INTEGER,
  CHQ_T_Description INTEGER, CHQ_L_Description INTEGER, CHQ_W_Description INTEGER, CHQ_F_Description TEXT(255),
  CHQ_Description_Text TEXT(255),
  CHQ_IsChange INTEGER DEFAULT 0,
  CHQ_Image BLOB,
  CHQ_ImageExt TEXT(5),
  CHQ_T_Description1 REAL, CHQ_L_Description1 REAL, CHQ_W_Description1 REAL, CHQ_F_Description1 TEXT,
  DateCharSpace INTEGER,
  PriceCharSpace INTEGER,
  DateNoSeperator INTEGER DEFAULT 0,
  PriceNoSeperator INTEGER DEFAULT 0,
  CHQ_W_NationalCode INTEGER, CHQ_T_NationalCode INTEGER, CHQ_L_NationalCode INTEGER, CHQ_F_NationalCode TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (CHQ_ID)
);

CREATE TABLE PrintFiles (
  ID INTEGER NOT NULL,
  Name TEXT(255),
  FileName TEXT(255),
  File BLOB,
  PartCode INTEGER,
  CONSTRAINT PrimaryKey PRIMARY KEY (ID)
);

CREATE TABLE Version (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT(10),
  Date TEXT(10),
  UpdateDate TEXT(10),
  Release INTEGER DEFAULT 0
);

CREATE TABLE Info (
  Code TEXT(255), Name TEXT(255), Tel TEXT(255), Address TEXT(255), ImageAddress TEXT(255),
  EconomicIssue TEXT(20),
  PostalCode TEXT(20)
);

CREATE TABLE Settings (
  Category INTEGER, Code INTEGER, tmp INTEGER, Value1 INTEGER DEFAULT 0, Value2 INTEGER, Value3 TEXT(255),
  Type INTEGER, User_ID INTEGER
);

CREATE TABLE Description_Groups (
  ID INTEGER NOT NULL,
  Name TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (ID)
);

CREATE TABLE Descriptions (
  ID INTEGER NOT NULL,
  Name TEXT(255),
  Group_ID INTEGER,
  CONSTRAINT PrimaryKey PRIMARY KEY (ID),
  CONSTRAINT Descriptions_Group_ID FOREIGN KEY (Group_ID) REFERENCES Description_Groups (ID)
);
CREATE INDEX Descriptions_ID ON Descriptions (ID);

CREATE TABLE PhoneBook (
  ID INTEGER NOT NULL,
  FName TEXT(255), LName TEXT(255), Company TEXT(255), Position TEXT(255), Email1 TEXT(255),
  Email2 TEXT(255), Website1 TEXT(255), Website2 TEXT(255), Description TEXT(255), Brithday TEXT(255),
  City TEXT(255), Address TEXT(255), PostCode TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (ID)
);

CREATE TABLE PhoneNumber (
  ID INTEGER NOT NULL,
  PhoneBookID INTEGER,
  Type INTEGER,
  Number TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (ID),
  CONSTRAINT PhoneBookPhoneNumber FOREIGN KEY (PhoneBookID) REFERENCES PhoneBook (ID)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Account_Info (
  ID INTEGER NOT NULL,
  Name TEXT(255), AccountType TEXT(255), Account TEXT(255), Branch TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (ID)
);

CREATE TABLE Indorse (
  ID INTEGER NOT NULL,
  BankName TEXT(255), BranchName TEXT(255), Account TEXT(255), Name TEXT(255), FatherName TEXT(255),
  IDNumber TEXT(255), NationalCode TEXT(255), BrithDay TEXT(255), Tel TEXT(255), Address TEXT(255),
  IsLegal INTEGER DEFAULT 0,
  CONSTRAINT PrimaryKey PRIMARY KEY (ID)
);

CREATE TABLE ChequeAverage (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChequeID INTEGER,
  Comment TEXT(255),
  ChequeDate TEXT(10),
  DayNum INTEGER,
  Price CURRENCY
);

CREATE TABLE DepositCheques (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChequeID INTEGER,
  BankName TEXT(255), BankBranch TEXT(255), BankAccount TEXT(255), ChequeDate TEXT(255), Serial TEXT(255),
  Price CURRENCY,
  IsSleep INTEGER DEFAULT 0
);
