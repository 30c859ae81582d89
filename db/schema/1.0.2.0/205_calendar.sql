/* The user calendar. NAPTARAK holds one event (appointment or reminder) per row: USER_ID
   null means the event is shown to everyone; NAPTARCSOPORT_ID puts it into a calendar
   group, whose members (NAPTARCSOPORT_MEMBERS) see it too. RECURRENCEINFO holds the
   program's own text form of a recurrence (described in src/startpages/README.md); an
   event without it happens once. Other subsystems may insert reminders here. */
create sequence GEN_NAPTAR_ID;
create sequence GEN_NAPTARCSOPORT_ID;

create table NAPTARCSOPORTOK (
  NAPTARCSOPORT_ID integer not null,
  MEGNEVEZES       varchar(60),
  NAPTARCSOP_COLOR integer,
  constraint PK_NAPTARCSOPORTOK primary key (NAPTARCSOPORT_ID)
);

create table NAPTARCSOPORT_MEMBERS (
  NAPTARCSOPORT_ID integer not null,
  USER_ID          integer not null,
  constraint PK_NAPTARCSOPORT_MEMBERS primary key (NAPTARCSOPORT_ID, USER_ID),
  constraint FK_NAPTARCSOPORT_MEMBERS_CSOP foreign key (NAPTARCSOPORT_ID)
    references NAPTARCSOPORTOK (NAPTARCSOPORT_ID) on delete cascade
);

create table NAPTARAK (
  NAPTAR_ID                  integer not null,
  USER_ID                    integer,
  NAPTARCSOPORT_ID           integer,
  CAPTION                    varchar(255),
  LOCATION                   varchar(255),
  MESSAGE                    varchar(255),
  STARTDATE                  timestamp,
  FINISH                     timestamp,
  ACTUALSTART                integer,
  ACTUALFINISH               integer,
  EVENTTYPE                  integer default 0,
  OPTIONS                    integer default 0,
  STATE                      integer default 0,
  LABELCOLOR                 integer,
  GROUP_ID                   integer,
  PARENT_ID                  integer,
  RESOURCEID                 integer,
  RECURRENCEINDEX            integer,
  RECURRENCEINFO             blob sub_type text,
  REMINDERDATE               timestamp,
  REMINDERMINUTESBEFORESTART integer,
  REMINDERRESOURCEDATA       blob sub_type text,
  TASKCOMPLETE               integer,
  TASKINDEX                  integer,
  TASKSTATUS                 integer,
  TASKLINKS                  blob sub_type text,
  constraint PK_NAPTARAK primary key (NAPTAR_ID),
  constraint FK_NAPTARAK_CSOPORT foreign key (NAPTARCSOPORT_ID) references NAPTARCSOPORTOK (NAPTARCSOPORT_ID)
);
create index IDX_NAPTARAK_USER on NAPTARAK (USER_ID);
create index IDX_NAPTARAK_START on NAPTARAK (STARTDATE);
