# Search and the details page: included by this folder's CMakeLists.txt.
fimbrel_add_test(tst_search
    SOURCES tst_search.cpp tst_search_details_kit.h
    LIBS fimbrel_browser)
fimbrel_add_test(tst_details
    SOURCES tst_details.cpp tst_search_details_kit.h
    LIBS fimbrel_browser)
fimbrel_add_test(tst_searchpanel
    SOURCES tst_searchpanel.cpp tst_search_details_kit.h
    LIBS fimbrel_browser_widgets)
fimbrel_add_test(tst_detailspage
    SOURCES tst_detailspage.cpp tst_search_details_kit.h
    LIBS fimbrel_browser_widgets)
