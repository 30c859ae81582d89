/* The hand-over of chosen open items to the settlement procedure. A transaction's own
   temporary table: the rows the editor writes are seen only by its transaction, so two
   workstations settling at once never read each other's items, and whatever the
   procedure leaves is gone with the commit or the rollback. */
create global temporary table KIEGYENLITES_TMP (
  KONYVELESTETELCSOPORT_ID integer not null, /* the charge's item group */
  PARTNER_ID               integer,
  SZAMLASZAM               varchar(30),
  OSSZEG_KONYVEL           numeric(18,4) not null, /* settled, in the entry currency */
  OSSZEG_ELOIR             numeric(18,4),          /* settled, in the charge's currency */
  ARFOLYAM_KONYVEL         decimal(18,6),
  ARFOLYAM_ELOIR           decimal(18,6),
  KONYVELPENZNEM_ID        integer not null,
  ELOIRPENZNEM_ID          integer,
  DATUM                    date,
  KATA_ADOZO               smallint default 0,
  KEREKIT_ELOIR            smallint,
  KEREKIT_KONYVEL          smallint
) on commit delete rows;
