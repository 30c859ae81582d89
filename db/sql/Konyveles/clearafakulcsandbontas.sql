/* A settlement group carries no VAT rates or breakdowns on its lines. */
update KONYVELESTETELEK T set T.AFAKULCS_ID = null, T.AFABONTAS_ID = null
where T.KTETELGAZDESEMCSOPORT_ID in (select G.KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK G
                                     where G.KONYVELESTETELCSOPORT_ID = :KONYVELESTETELCSOPORT_ID)
