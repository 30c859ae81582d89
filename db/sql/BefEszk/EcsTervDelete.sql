delete from BEFESZK_ECS_TERV where ID = :ID
