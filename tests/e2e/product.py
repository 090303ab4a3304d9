"""Names and places of the product that the setup's and the uninstaller's walks share."""
from pathlib import Path

CURRENT_VERSION = "Software\\Microsoft\\Windows\\CurrentVersion"
UNINSTALL_KEY = CURRENT_VERSION + "\\Uninstall\\Morvalen"
WOW_UNINSTALL_KEY = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvalen"
DEFAULT_FOLDER = "C:\\Program Files\\Morvalen\\"  # the 64-bit view's Program Files of the prefix
DISPLAY_NAME = {"ru": "Морвален", "en": "Morvalen"}


def licence_text():
    """The licence as the settings form shows it, lines ending in CR LF: tests/licence.txt, which
    the unit tests read too."""
    text = (Path(__file__).resolve().parents[1] / "licence.txt").read_text(encoding="utf-8")
    return text.rstrip("\n").replace("\n", "\r\n")
