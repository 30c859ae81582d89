/* Label templates: one kind of label sheet (paper, margins, the grid of labels, text
   alignment, print order, frame and font size). The CALC_ columns are the texts the
   lists show. */
create sequence GEN_ETIKETT_SABLON start with 10;
create table ETIKETT_SABLON (
  ID              integer not null,
  MEGNEVEZES      varchar(40) not null,
  PAPER_WIDTH     integer default 210 not null,
  PAPER_HEIGHT    integer default 297 not null,
  MARGIN_LEFT     integer default 10 not null,
  MARGIN_TOP      integer default 10 not null,
  MARGIN_RIGHT    integer default 10 not null,
  MARGIN_BOTTOM   integer default 10 not null,
  CELL_COUNT_X    integer default 3 not null,
  CELL_COUNT_Y    integer default 7 not null,
  TEXT_ALIGN_VERT integer default 1 not null,
  TEXT_ALIGN_HORZ integer default 1 not null,
  PRINT_DIRECTION integer default 0 not null,
  DRAW_BORDER     smallint default 0,
  FONT_SIZE       integer default 9 not null,
  CALC_TEXT_ALIGN_VERT computed by (cast(case TEXT_ALIGN_VERT when 0 then 'fent' when 2 then 'közép' else 'lent' end as char(5))),
  CALC_TEXT_ALIGN_HORZ computed by (cast(case TEXT_ALIGN_HORZ when 0 then 'bal' when 2 then 'közép' else 'jobb' end as char(5))),
  CALC_PRINT_DIRECTION computed by (cast(case PRINT_DIRECTION when 1 then 'soronként, fentről le'
                                         else 'oszloponként, balról jobbra' end as varchar(27))),
  constraint PK_ETIKETT_SABLON primary key (ID),
  constraint CHK_ETIKETT_SABLON_CELLS check (CELL_COUNT_X >= 1 and CELL_COUNT_Y >= 1),
  constraint CHK_ETIKETT_SABLON_PAPER check (PAPER_WIDTH >= 1 and PAPER_HEIGHT >= 1)
);
