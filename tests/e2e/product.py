"""Names and places of the product that the setup's and the uninstaller's walks share."""
CURRENT_VERSION = "Software\\Microsoft\\Windows\\CurrentVersion"
UNINSTALL_KEY = CURRENT_VERSION + "\\Uninstall\\Morvalen"
WOW_UNINSTALL_KEY = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvalen"
DEFAULT_FOLDER = "C:\\Program Files\\Morvalen\\"  # the 64-bit view's Program Files of the prefix
DISPLAY_NAME = {"ru": "Морвален", "en": "Morvalen"}
