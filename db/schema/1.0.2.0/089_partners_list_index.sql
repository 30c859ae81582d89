/* The partner list: a firm's partners in name order read from the index, so its first
   screen comes without sorting every partner, and the typed search on the name (upper
   case, "starting with") finds its rows through the second index. */
create index IDX_PARTNEREK_CEG_NEV on PARTNEREK (CEG_ID, NEV);
create index IDX_PARTNEREK_NEVUPPER on PARTNEREK computed by (upper(NEV));
