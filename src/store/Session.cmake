# The open-database layer: the "Datei" commands over the working copy, and
# the password prompt in its own widgets target.
target_sources(fimbrel_store PRIVATE
    Database.cpp
    SessionPaths.cpp
    SessionRecentList.cpp
)
target_link_libraries(fimbrel_store PUBLIC fimbrel_settings)

add_library(fimbrel_store_widgets STATIC
    widgets/PasswordDialog.cpp
)
target_link_libraries(fimbrel_store_widgets PUBLIC fimbrel_store fimbrel_platform_widgets Qt6::Widgets)
