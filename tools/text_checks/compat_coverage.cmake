# The compatibility texts' coverage: every entry the compatibility report can select under the
# shipped "Compat" options and the orb records that pair two charts (compatibility and transits).
# The cross-aspect library is its own test, so that the house and summary texts are held to
# account on their own.
add_test(NAME text_coverage_compahse
         COMMAND velmo_text_checks compat-coverage --data ${VELMO_DATA_OUT}
                 --settings ${PROJECT_SOURCE_DIR}/data/settings/VELMOW.INI --library COMPAHSE
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME text_coverage_compasum
         COMMAND velmo_text_checks compat-coverage --data ${VELMO_DATA_OUT}
                 --settings ${PROJECT_SOURCE_DIR}/data/settings/VELMOW.INI --library COMPASUM
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME text_coverage_comptasp
         COMMAND velmo_text_checks compat-coverage --data ${VELMO_DATA_OUT}
                 --settings ${PROJECT_SOURCE_DIR}/data/settings/VELMOW.INI --library COMPTASP
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(text_coverage_compahse text_coverage_compasum text_coverage_comptasp
                     PROPERTIES LABELS core)

velmo_add_test(NAME tools_compat_coverage_test SOURCES tests/compat_coverage_test.cpp
               LIBS velmo_text_checks_lib)
