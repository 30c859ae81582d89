/* Own lines of an invoice with a classification code, with what decides whether the
   customs-tariff summary is printed (group, type, character, direction). */
select S.SZAMLACSOPORT_ID, S.SZAMLATIPUS_ID, S.SZAMLAJELLEG_ID, S.IRANY,
       (select count(*) from SZAMLATETELEK T
        where T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1 and T.BESOROLASIREND_ID is not null) as VTSZCOUNT
from SZAMLAK S
where S.SZAMLA_ID = :SZAMLA_ID
