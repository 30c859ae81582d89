/* The six-decimal column takes the rate's name and stays required (see 231). */
alter table ARFOLYAMOK drop ARFOLYAM;
alter table ARFOLYAMOK alter ARFOLYAM_UJ to ARFOLYAM;
alter table ARFOLYAMOK alter ARFOLYAM set not null;
