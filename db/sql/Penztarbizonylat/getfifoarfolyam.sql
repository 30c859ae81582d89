/* The FIFO rate at which an amount leaves the cash desk; the current rate for reference. */
select OUT_ARFOLYAM from SP_HP_KESZLETERTEK_FIFOARFOLYAM(:PENZTAR_ID, :OSSZEG, :ARFOLYAM)
