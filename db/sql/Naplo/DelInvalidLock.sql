/* Locks of connections that are no longer attached. */
delete from NAPLO_KONYVLOCK K
where not exists(select 1 from MON$ATTACHMENTS A where A.MON$ATTACHMENT_ID = K.CONNECTION_ID)
