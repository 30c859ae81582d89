/* Application shell: users and their login log, rights (groups, group and user values,
   the firms and sites a user may use), journal locks for booking, the per-user switch-off
   of the version-history window, and the procedures the main data module and the login
   call. */

create sequence GEN_USER_ID;
create sequence GEN_GROUP_ID;
create sequence GEN_USER_FIRMS_ID;
/* The generator of keys that have none of their own (an empty generator name). */
create sequence GEN_AUTOINC_ID;

/* Users. User 1 is the administrator and is never deleted; a deleted user keeps the row
   with TOROLT = 1. PWDMODE_LOGIN tells how LOGIN_PSWD is encoded (0 the old reversible
   form, 1 the unsalted digest, 2 the salted iterated form); PWDCHANGE = 1 forces a new
   password at the next login. The flags are 0/1 small integers, as the statements
   compare them with 0 and 1. */
create table USERS (
  USER_ID       integer not null,
  NEV           varchar(50) not null,
  LOGIN_NAME    varchar(20),
  LOGIN_PSWD    varchar(512),
  PWDMODE_LOGIN smallint default 1 not null,
  PWDCHANGE     smallint default 0 not null,
  LASTPWDCHG    timestamp,
  TOROLT        smallint default 0 not null,
  constraint PK_USERS primary key (USER_ID),
  constraint CHK_USERS_PWDMODE check (PWDMODE_LOGIN in (0, 1, 2)),
  constraint CHK_USERS_PWDCHANGE check (PWDCHANGE in (0, 1)),
  constraint CHK_USERS_TOROLT check (TOROLT in (0, 1))
);
create index IDX_USERS_LOGIN_NAME on USERS (LOGIN_NAME);

/* One row per login session of a user at a workstation; LOGOUT_TIME stays null while the
   session lasts. CONNECTION_ID is always the writing connection's (set by the trigger),
   so the logout update of one connection never closes another's session. */
create table LOGINLOGS (
  USER_ID       integer,
  LOGIN_TIME    timestamp,
  LOGOUT_TIME   timestamp,
  WINUSER       varchar(40),
  COMPUTER      varchar(40),
  CEG_ID        integer,
  CONNECTION_ID bigint
);
create index IDX_LOGINLOGS_CONNECTION on LOGINLOGS (CONNECTION_ID);
create descending index IDX_LOGINLOGS_LOGIN_TIME on LOGINLOGS (LOGIN_TIME);

/* The right codes as a tree (roots have PARENT_ID -1). RIGHT_MASK holds the bits that can
   be given for the right: 1 visible, 2 read-only, 4 execute, 8 new, 16 edit, 32 delete,
   64 export, 128 print. */
create table RIGHTS (
  RIGHT_ID     integer not null,
  DESCRIPTION  varchar(60),
  RIGHT_MASK   integer default 255 not null,
  PARENT_ID    integer default -1 not null,
  CATEGORY     smallint default 0 not null,
  GROUPCODE_ID integer,
  GROUPCODE    varchar(40),
  constraint PK_RIGHTS primary key (RIGHT_ID)
);

create table GROUPS (
  GROUP_ID    integer not null,
  DESCRIPTION varchar(40) not null,
  constraint PK_GROUPS primary key (GROUP_ID)
);

create table GROUP_MEMBERS (
  USER_ID  integer not null,
  GROUP_ID integer not null,
  constraint PK_GROUP_MEMBERS primary key (USER_ID, GROUP_ID),
  constraint FK_GROUP_MEMBERS_USER foreign key (USER_ID) references USERS (USER_ID) on delete cascade,
  constraint FK_GROUP_MEMBERS_GROUP foreign key (GROUP_ID) references GROUPS (GROUP_ID) on delete cascade
);

/* A group's value (mask bits) of a right; a right the group lacks has no row. Codes need
   no RIGHTS row: the checks know codes the table does not list. */
create table GROUP_RIGHTS (
  GROUP_ID    integer not null,
  RIGHT_ID    integer not null,
  RIGHT_VALUE integer default 0 not null,
  constraint PK_GROUP_RIGHTS primary key (GROUP_ID, RIGHT_ID),
  constraint FK_GROUP_RIGHTS_GROUP foreign key (GROUP_ID) references GROUPS (GROUP_ID) on delete cascade
);

/* A user's own value of a right; it overrides the values of the user's groups. */
create table USER_RIGHTS (
  USER_ID     integer not null,
  RIGHT_ID    integer not null,
  RIGHT_VALUE integer default 0 not null,
  constraint PK_USER_RIGHTS primary key (USER_ID, RIGHT_ID),
  constraint FK_USER_RIGHTS_USER foreign key (USER_ID) references USERS (USER_ID) on delete cascade
);

/* The sites a user may use; a user without rows may use every firm and site. */
create table USER_FIRMS (
  USER_FIRMS_ID integer not null,
  USER_ID       integer not null,
  CEG_ID        integer not null,
  TELEPHELY_ID  integer,
  constraint PK_USER_FIRMS primary key (USER_FIRMS_ID),
  constraint FK_USER_FIRMS_USER foreign key (USER_ID) references USERS (USER_ID) on delete cascade
);
create index IDX_USER_FIRMS_USER on USER_FIRMS (USER_ID, CEG_ID);

/* One row per journal locked for booking: the locking connection and since when. A row
   whose connection is no longer attached is a stale lock. */
create table NAPLO_KONYVLOCK (
  NAPLO_ID      integer not null,
  CONNECTION_ID bigint not null,
  LOCK_START    timestamp default current_timestamp not null,
  constraint PK_NAPLO_KONYVLOCK primary key (NAPLO_ID)
);
create index IDX_NAPLO_KONYVLOCK_CONNECTION on NAPLO_KONYVLOCK (CONNECTION_ID);

/* At most one row per user: the program version for which the user switched the
   version-history window off. */
create table USER_DISABLEVERSIONHISTORY (
  USER_ID integer not null,
  VERSION varchar(20) not null,
  constraint PK_USER_DISABLEVERSIONHISTORY primary key (USER_ID)
);
