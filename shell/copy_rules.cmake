# Copies the contents of SRC (the rules pages and their images) into DST, if SRC exists.
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
