/* Whether the partner has an advance invoice still to deduct: closed, settled, not cancelled,
   its net amount above the used part at the currency's item decimals. Read through the
   partner's advance invoices of the direction (IDX_SZAMLAK_PARTNER_ELOLEG), never through
   every invoice of the partner or of the firm. */
select count(*) as DB from SZAMLAK S
where S.CEG_ID = :CEG_ID and S.PARTNER_ID = :PARTNER_ID and S.IRANY = :IRANY and S.ELOLEG = 1
  and S.LEZARVA = 1 and S.FIZETENDO <= coalesce(S.KIEGYENLITVE, 0) and S.SZAMLAJELLEG_ID <> 2
  and coalesce(S.STORNOZOTT, 0) = 0
  and round(abs(S.NETTO), coalesce(S.TETELTIZEDES, 2)) > round(coalesce(S.FELHASZNALTELOLEG, 0), coalesce(S.TETELTIZEDES, 2))
plan (S index (IDX_SZAMLAK_PARTNER_ELOLEG))
