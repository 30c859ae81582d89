/* The weighted-average rate of the cash desk's foreign cash. */
select OUT_ARFOLYAM from SP_HP_KESZLETERTEK_SAVGARFOLYAM(:PENZTAR_ID)
