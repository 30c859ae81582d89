/* The firm's cash registers with their formatted site, ordered by their id at the service. */
select AP.*,
  cast(trim(coalesce(AP.TELEPHELY, '') || ': ' ||
    coalesce((select CIM from SP_FORMAT_CIM(4, 0, null, null, AP.TELEP_IRSZ, AP.TELEP_HELYSEG, AP.TELEP_CIM,
                                            null, null, null, null, null, null)), '')) as varchar(252)) as FORMATED_CIM
from PENZTARGEPEK AP
where AP.CEG_ID = :CURRENT_CEG_ID
order by AP.APN
