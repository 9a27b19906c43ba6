# The open-database layer: the "Datei" commands over the working copy, and
# the password prompt in its own widgets target.
target_sources(fimbrel_store PRIVATE
    DatabaseSession.cpp
    SessionPaths.cpp
    SessionRecentList.cpp
)
target_link_libraries(fimbrel_store PUBLIC fimbrel_settings)

# The properties dialog draws its statistics with Qt Charts (Debian's
# qt6-charts-dev).
find_package(Qt6 REQUIRED COMPONENTS Charts)
add_library(fimbrel_store_widgets STATIC
    widgets/ConversionProgressBox.cpp
    widgets/PropertiesDialog.cpp
    widgets/PwForm.cpp
    widgets/SortDialog.cpp
)
target_link_libraries(fimbrel_store_widgets PUBLIC fimbrel_store fimbrel_platform_widgets Qt6::Widgets Qt6::Charts)
