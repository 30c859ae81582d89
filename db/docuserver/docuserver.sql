/* The document server's own database ("<main database>_DOCUSERVER"): where the files of
   the document store are kept. One row, ID 1: PHYSICALPATH is the local storage folder,
   SHAREDNAME the share on the document server (possibly with subfolders); either may be
   empty. Run once when the program creates the database on the user's request. */
create table DOCUSERVER_PROPS (
  ID           integer not null,
  PHYSICALPATH varchar(1000),
  SHAREDNAME   varchar(1000),
  constraint PK_DOCUSERVER_PROPS primary key (ID)
);
