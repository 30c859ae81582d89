/* RESULT 1 when a valid history item of the asset is posted to a final (not pre-recorded)
   ledger entry. */
select iif(exists(select 1 from BEFESZK_ECS_TETEL T
                  join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID
                  join KONYVELESTETELEK KT on KT.KONYVELESTETEL_ID = T.KONYVELESTETEL_ID
                  join KTETELGAZDESEMCSOPORTOK GC on GC.KTETELGAZDESEMCSOPORT_ID = KT.KTETELGAZDESEMCSOPORT_ID
                  join KONYVELESTETELCSOPORTOK KC on KC.KONYVELESTETELCSOPORT_ID = GC.KONYVELESTETELCSOPORT_ID
                  join KONYVELESEK K on K.KONYVELES_ID = KC.KONYVELES_ID
                  where M.BEFESZK_ESZKOZ_ID = :BEFESZK_ESZKOZ_ID and T.INAKTIVALO_MUVELET_ID is null
                    and T.KONYVELVE = 2 and K.ELOROGZITES = 0), 1, 0) as RESULT
from RDB$DATABASE
