/* The fingerprint of the key the database's secrets are encrypted with (the key id that
   every encrypted value names, 8 hex digits of the key's SHA-256). The key itself stays
   outside the database, in an owner-only file of each workstation; with the fingerprint a
   workstation that lacks the key, or has another one, knows not to make a new key but to
   import the database's own. One row (ID 1). */
create table ORVENA_SECRETKEY (
  ID      smallint not null,
  KEY_ID  varchar(16) not null,
  CREATED timestamp default current_timestamp,
  constraint PK_ORVENA_SECRETKEY primary key (ID)
);
