/* The firm's settings (TFirmConfig) are kept as XML in the firm's own row: the main
   window reads them at every firm choice and the options dialog writes them back. */
alter table CEGEK add PARAMETERS blob sub_type text;
