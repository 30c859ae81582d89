/* Document set-up registers: the sample number of a document-number block, formed by the
   database so that every reader (the block list, the invoice dialogs) shows the same text.
   The serial is padded on the left with zeros to the serial width (a longer serial stays
   whole), then prefix "-" serial "/" suffix, upper-cased, with every "%EV%" replaced by
   the block's year; at most 30 characters. */
alter table BIZONYLATSZAMOK add MINTA computed by (
  cast(left(replace(upper(coalesce(ELOTAG, '') || '-' ||
         case when char_length(cast(coalesce(SORSZAM, KEZDOSORSZAM) as varchar(11))) <= SORSZAMHOSSZ
              then lpad(cast(coalesce(SORSZAM, KEZDOSORSZAM) as varchar(11)), SORSZAMHOSSZ, '0')
              else cast(coalesce(SORSZAM, KEZDOSORSZAM) as varchar(11)) end
         || '/' || coalesce(UTOTAG, '')), '%EV%', cast(EV as varchar(6))), 30) as varchar(30)));

create index IDX_BIZONYLATSZAMOK_CEG on BIZONYLATSZAMOK (CEG_ID, EV);
create index IDX_NAPLOK_UZLETIEV on NAPLOK (UZLETIEV_ID, NAPLOTIPUS_ID);
