select list(E.EMAIL, ascii_char(13)) as EMAILS
from (select distinct trim(X.EMAIL) as EMAIL
      from (select U.EMAIL from CEGUGYINTEZOK U where U.CEG_ID = :CEG_ID
            union all
            select T.EMAIL from TELEPHELYEK T where T.CEG_ID = :CEG_ID
            union all
            select T.EMAIL2 from TELEPHELYEK T where T.CEG_ID = :CEG_ID) X
      where trim(coalesce(X.EMAIL, '')) <> '') E
