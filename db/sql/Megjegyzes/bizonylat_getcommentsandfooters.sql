/* The default remark and footer of a new document in one read: for each, the distinct texts
   of the firm's templates for the document kind (BIZTIPUS bit) that name at least one of the
   document's properties (a property parameter is its bit, or -1 when the document lacks it,
   which never matches), joined by CR LF; null when none applies. */
select
  (select list(distinct T.MEGJEGYZES, ascii_char(13) || ascii_char(10))
   from MEGJEGYZESEK T
   where T.CEG_ID = :CURRENT_CEG_ID
     and bin_and(coalesce(T.BIZTIPUS, 0), :BIZTIPUS) = :BIZTIPUS
     and (bin_and(coalesce(T.BIZONYLATRA, 0), :KP) = :KP
          or bin_and(coalesce(T.BIZONYLATRA, 0), :UTALASOS) = :UTALASOS
          or bin_and(coalesce(T.BIZONYLATRA, 0), :PROFORMA) = :PROFORMA
          or bin_and(coalesce(T.BIZONYLATRA, 0), :EU) = :EU
          or bin_and(coalesce(T.BIZONYLATRA, 0), :EXPORT) = :EXPORT
          or bin_and(coalesce(T.BIZONYLATRA, 0), :FAD) = :FAD)) as GETMEGJEGYZES,
  (select list(distinct T.FOOTER, ascii_char(13) || ascii_char(10))
   from FOOTEREK T
   where T.CEG_ID = :CURRENT_CEG_ID
     and bin_and(coalesce(T.BIZTIPUS, 0), :BIZTIPUS) = :BIZTIPUS
     and (bin_and(coalesce(T.BIZONYLATRA, 0), :KP) = :KP
          or bin_and(coalesce(T.BIZONYLATRA, 0), :UTALASOS) = :UTALASOS
          or bin_and(coalesce(T.BIZONYLATRA, 0), :PROFORMA) = :PROFORMA
          or bin_and(coalesce(T.BIZONYLATRA, 0), :EU) = :EU
          or bin_and(coalesce(T.BIZONYLATRA, 0), :EXPORT) = :EXPORT
          or bin_and(coalesce(T.BIZONYLATRA, 0), :FAD) = :FAD)) as GETFOOTER
from RDB$DATABASE
