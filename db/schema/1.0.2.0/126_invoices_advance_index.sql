/* The partner's invoices by direction and advance flag. Choosing a partner asks whether it
   has an advance invoice still to deduct ("Szamla\elolegexists"); with the partner and
   direction alone that read every invoice of the partner in that direction, a cost that grew
   with the partner's history. The partner lookups of IDX_SZAMLAK_PARTNER (partner and
   direction) are the first two columns of this one, so it takes that index's place. The
   statement names this index in its plan: with few partners the optimizer would otherwise
   take the partner's foreign-key index, whose statistics look no worse. */
drop index IDX_SZAMLAK_PARTNER;
create index IDX_SZAMLAK_PARTNER_ELOLEG on SZAMLAK (PARTNER_ID, IRANY, ELOLEG);
