execute procedure SP_DEL_USER_RIGHT(:USER_ID, :RIGHT_ID)
