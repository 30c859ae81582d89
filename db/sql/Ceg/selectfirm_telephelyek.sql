/* A part that is missing drops out together with the text that follows it. The site's
   own address stands when any of its postal code, town or street is given; otherwise
   the billing address, marked "(szla)". */
select T.TELEPHELY_ID, T.CEG_ID, T.KOZPONT,
       cast(iif(T.KOZPONT = 1, T.MEGNEVEZES, 'Telephely (' || T.MEGNEVEZES || ')') as varchar(60)) as MEGNEVEZES,
       cast(iif(coalesce(T.TH_IRSZAM, '') = '' and coalesce(T.TH_HELYSEG, '') = '' and coalesce(T.TH_UTCA, '') = '',
         coalesce(nullif(O.MEGNEVEZES, '') || ', ', '') || '(szla) '
         || coalesce(nullif(T.IRSZAM, '') || ' ', '') || coalesce(nullif(T.HELYSEG, '') || ', ', '')
         || coalesce(nullif(T.UTCA, '') || ' ', '') || coalesce(nullif(K.MEGNEVEZES, '') || ' ', '')
         || coalesce(nullif(T.HAZSZAM, '') || ' ', '') || coalesce(nullif(T.EPULET, '') || ' ', '')
         || coalesce(nullif(T.LEPCSOHAZ, '') || ' ', '') || coalesce(nullif(T.EMELET, '') || ' ', '')
         || coalesce(T.AJTO, ''),
         coalesce(nullif(THO.MEGNEVEZES, '') || ', ', '')
         || coalesce(nullif(T.TH_IRSZAM, '') || ' ', '') || coalesce(nullif(T.TH_HELYSEG, '') || ', ', '')
         || coalesce(nullif(T.TH_UTCA, '') || ' ', '') || coalesce(nullif(THK.MEGNEVEZES, '') || ' ', '')
         || coalesce(nullif(T.TH_HAZSZAM, '') || ' ', '') || coalesce(nullif(T.TH_EPULET, '') || ' ', '')
         || coalesce(nullif(T.TH_LEPCSOHAZ, '') || ' ', '') || coalesce(nullif(T.TH_EMELET, '') || ' ', '')
         || coalesce(T.TH_AJTO, '')) as varchar(500)) as CIM
from TELEPHELYEK T
left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = T.KOZTERJELLEG_ID
left join ORSZAGOK O on O.ORSZAG_ID = T.ORSZAG_ID
left join KOZTERJELLEGEK THK on THK.KOZTERJELLEG_ID = T.TH_KOZTERJELLEG_ID
left join ORSZAGOK THO on THO.ORSZAG_ID = T.TH_ORSZAG_ID
where T.CEG_ID = :CEG_ID
  and (not exists (select 1 from USER_FIRMS UF where UF.USER_ID = :USER_ID)
       or exists (select 1
                  from USER_FIRMS UF
                  where UF.USER_ID = :USER_ID
                    and UF.CEG_ID = T.CEG_ID
                    and (UF.TELEPHELY_ID = T.TELEPHELY_ID or UF.TELEPHELY_ID is null)))
order by 4
