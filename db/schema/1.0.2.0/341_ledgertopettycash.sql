/* The transfer from the ledger to petty cash writes one voucher per item group that has
   cash lines, so one entry may be linked to several vouchers: the link's key is the pair.
   A posted voucher still has one entry (the posting removes its link by the voucher). */
alter table FELADAS_HP drop constraint PK_FELADAS_HP;
alter table FELADAS_HP add constraint PK_FELADAS_HP primary key (KONYVELES_ID, PENZTARBIZONYLAT_ID);
/* A ledger item without business event becomes a voucher group without one. */
alter table HPTETELGAZDESEMCSOPORTOK alter column GAZDASAGIESEMENY_ID drop not null;
