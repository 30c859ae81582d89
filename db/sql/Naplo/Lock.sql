execute block (NAPLO_ID integer = :NAPLO_ID) returns (LOCK_START timestamp) as
  declare variable HOLDER bigint;
begin
  /* Locks the journal for this connection unless another attached connection holds it;
     LOCK_START is null when the lock belongs to another. A stale lock is taken over. */
  HOLDER = null;
  select K.CONNECTION_ID from NAPLO_KONYVLOCK K
  where K.NAPLO_ID = :NAPLO_ID
    and exists(select 1 from MON$ATTACHMENTS A where A.MON$ATTACHMENT_ID = K.CONNECTION_ID)
  into :HOLDER;
  if (HOLDER is not null and HOLDER <> current_connection) then
    LOCK_START = null;
  else
  begin
    LOCK_START = current_timestamp;
    update or insert into NAPLO_KONYVLOCK (NAPLO_ID, CONNECTION_ID, LOCK_START)
    values (:NAPLO_ID, current_connection, :LOCK_START)
    matching (NAPLO_ID);
  end
  suspend;
end
