# Search and the details page: included at the end of this folder's
# CMakeLists.txt, after both browser targets exist.
target_sources(fimbrel_browser PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BareListItems.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetailsCommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetailsPageWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagerRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchMatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchPass.cpp
)
target_link_libraries(fimbrel_browser PUBLIC fimbrel_richtext)

target_sources(fimbrel_browser_widgets PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/widgets/DetailsController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/DetailsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/DetailsViewer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/PagerTabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/SearchPanel.cpp
)
