# Prints the ProductCode of the Windows installer of VERSION, a UUID derived
# from the version: every build of one version is one product to Windows
# Installer, which then refuses to install it twice.
#   cmake -DVERSION=0.1.0 -P product_code.cmake
string(UUID code NAMESPACE 6F1C2E0A-4B7D-4E55-9C61-0B5A3D2E7F10 NAME "boxwave ${VERSION}" TYPE SHA1 UPPER)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${code})
