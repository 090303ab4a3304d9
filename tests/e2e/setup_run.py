"""setup.exe as a user goes through it: the language prompt, the wizard's two pages, the
report box; and the wizard's texts and controls as the tests read and fill them. Shared by the
end-to-end tests and tools/run-setup.sh."""
from harness import IDOK, IDYES, DriverError, wait_until

FORM_CLASS = "TSetupForm"
PROGRESS_CLASS = "PlainWindow"
PRODUCT_CLASS = "TMVMainForm"
LANGUAGE_PROMPT_CAPTION = "Russian is not basic language on your computer!"
LICENCE_ACCEPT = "подтверждаю, что соглашение прочитано полностью, все его положения приняты."
NEXT = "Далее"
DESKTOP_OPTION = 'поместить ярлык для запуска программы на "Рабочий стол"'
RUN_OPTION = "запустить программу по окончании её установки"
CAPTION = "Морвален"
TITLE = "Подготовка к установке программы Морвален версии 1500"
PRE_LICENCE = ("Лицензионное соглашение с конечным пользователем на использование программного обеспечения "
               "\"Морвален\":")
SETTINGS_GROUP = "Настройки установки"
FOLDER_LABEL = "Папка, в которую будет установлена программа:"
CANCEL = "Отмена"
BROWSE = "..."
FOLDER_WORD_WARNING = ("Строка пути к папке с установленной программой обязательно должна содержать в себе "
                       "слово \"Morvalen\"!")
CANNOT_CREATE = "Папку с таким именем создать невозможно!"
ES_MULTILINE, SS_TYPEMASK, SS_BITMAP = 0x4, 0x1F, 0xE


def as_shown(text: str, prefix) -> str:
    """A text of the language prompt (Windows-1251 bytes given to MessageBoxExA) as the box shows
    it in this prefix's code page. Every other window and box of the setup and the uninstaller
    gets its Russian texts in Unicode and reads as Russian in every code page."""
    return text.encode("cp1251").decode(f"cp{prefix.ansi_code_page}")


class SetupRun:
    """One run of setup.exe in a prefix. `screenshot(name, rect)`, if given, saves the part `rect` of
    the screen: the window just met, with its frame where the virtual desktop draws one."""

    def __init__(self, prefix, driver, build, screenshot=None):
        self.prefix = prefix
        self.driver = driver
        self.build = build
        self.screenshot = screenshot or (lambda name, rect=None: None)
        self.process = None
        self.form = None

    def start(self):
        self.process = self.prefix.start(self.build.exe("setup.exe"), name="setup")
        return self

    def screenshot_of(self, name: str, window):
        """The window as it stands now, frame and all; nothing when it has gone meanwhile."""
        try:
            self.screenshot(name, self.driver.info(window)["rect"])
        except DriverError:
            pass

    # -- before the wizard ---------------------------------------------------------------
    def answer_language_prompt(self):
        """Outside a Russian-reading locale the setup first asks whether Russian can be read: Yes."""
        if self.prefix.lcid == 0x0419:
            return None
        box = self.driver.wait_message_box(title=LANGUAGE_PROMPT_CAPTION)
        self.screenshot_of("0-language-prompt", box)
        self.driver.press(box, IDYES)
        return box

    # -- the wizard ----------------------------------------------------------------------
    def open_licence_page(self) -> dict:
        try:
            self.form = self.driver.wait_window(cls=FORM_CLASS, timeout_ms=30000)
        except DriverError as error:
            # Whether the setup ended or still runs without a window tells a refusal from a hang.
            code = self.process.exit_code
            state = "still runs" if code is None else f"ended with exit code {code}"
            raise AssertionError(f"no wizard within 30 s: setup.exe {state}") from error
        self.screenshot_of("1-licence-page", self.form)
        return self.form

    def accept_licence(self):
        self.driver.tick(parent=self.form, text=LICENCE_ACCEPT, state=True)
        self.driver.click(parent=self.form, text=NEXT)
        wait_until(lambda: self.folder_edit()["visible"], what="the settings page")
        self.screenshot_of("2-settings-page", self.form)

    def folder_edit(self) -> dict:
        # The one single-line edit: the licence text is a multi-line one (ES_MULTILINE).
        edits = [c for c in self.driver.children(self.form)
                 if c["class"].lower() == "edit" and not int(c["style"], 16) & 0x0004]
        if len(edits) != 1:
            raise LookupError(f"{len(edits)} single-line edit controls on the form")
        return edits[0]

    def proposed_folder(self) -> str:
        return self.folder_edit()["text"]

    def choose(self, folder: str = None, desktop: bool = True, run_after: bool = True):
        if folder is not None:
            self.driver.set_text(hwnd=self.folder_edit(), value=folder)
        self.driver.tick(parent=self.form, text=DESKTOP_OPTION, state=desktop)
        self.driver.tick(parent=self.form, text=RUN_OPTION, state=run_after)
        self.screenshot_of("3-settings-chosen", self.form)

    def confirm(self):
        """Presses "Далее" on the settings page; the progress window is caught on the screen if it can be."""
        self.driver.click(parent=self.form, text=NEXT)
        try:
            progress = self.driver.wait_window(cls=PROGRESS_CLASS, timeout_ms=3000)
            self.screenshot_of("4-progress", progress)
        except DriverError:
            pass  # the three small files can be written before the window is seen

    # -- after the installation ------------------------------------------------------------
    def wait_report(self, timeout_ms: int = 60000, not_hwnd=None) -> dict:
        """`not_hwnd`: another open box of the same caption (the uninstaller's final message) to pass over."""
        box = self.driver.wait_message_box(title="Морвален", timeout_ms=timeout_ms, not_hwnd=not_hwnd)
        self.screenshot_of("5-report", box)
        return box

    def close_report(self, box: dict):
        self.driver.press(box, IDOK)

    def wait_exit(self, timeout: float = 60.0) -> int:
        return self.process.wait(timeout)

    def prepare(self, folder: str = None, desktop: bool = True, run_after: bool = True):
        """The wizard up to the settings page with these choices made ("Далее" not pressed yet)."""
        self.start()
        self.answer_language_prompt()
        self.open_licence_page()
        self.accept_licence()
        self.choose(folder, desktop, run_after)

    def install_in_proposed_folder(self) -> tuple:
        """The walk of a user who keeps the proposed folder and takes neither option; returns that
        folder and the setup's exit code once the report is closed."""
        self.prepare(desktop=False, run_after=False)
        proposed = self.proposed_folder()
        self.confirm()
        self.close_report(self.wait_report())
        return proposed, self.wait_exit(30)

    def install(self, folder: str = None, desktop: bool = True, run_after: bool = True, not_hwnd=None) -> dict:
        """The whole walk with these choices; returns the report box, still open."""
        self.prepare(folder, desktop, run_after)
        self.confirm()
        return self.wait_report(not_hwnd=not_hwnd)


# ---- the wizard's pages, as the tests read and fill them

class Controls:
    """The form's child windows as the driver reads them now, found by text or by class."""

    def __init__(self, driver, form):
        self.all = driver.children(form)
        self.form = form

    def text(self, text):
        found = [c for c in self.all if c["text"] == text]
        assert len(found) == 1, f"{len(found)} controls read {text!r}"
        return found[0]

    def of_class(self, name):
        return [c for c in self.all if c["class"] == name]

    def memo(self):
        (memo,) = [c for c in self.of_class("Edit") if int(c["style"], 16) & ES_MULTILINE]
        return memo

    def folder_edit(self):
        (edit,) = [c for c in self.of_class("Edit") if not int(c["style"], 16) & ES_MULTILINE]
        return edit

    def brand_image(self):
        (image,) = [c for c in self.of_class("Static") if int(c["style"], 16) & SS_TYPEMASK == SS_BITMAP]
        return image

    def parent_of(self, control):
        if control["parent"] == self.form["hwnd"]:
            return None
        (parent,) = [c for c in self.all if c["hwnd"] == control["parent"]]
        return parent


def box_reads(driver, text):
    """Waits for the setup's message box, checks caption and text, and closes it."""
    box = driver.wait_message_box(title=CAPTION)
    assert (box["caption"], box["text"]) == (CAPTION, text)
    driver.press(box, IDOK)
    wait_until(lambda: not driver.windows(cls="#32770"), what="the box to close")


def open_settings_page(run, driver, form):
    driver.tick(parent=form, text=LICENCE_ACCEPT, state=True)
    driver.click(parent=form, text=NEXT)
    wait_until(lambda: Controls(driver, form).text(SETTINGS_GROUP)["visible"], what="the settings page")


def try_folder(driver, form, folder):
    driver.set_text(hwnd=Controls(driver, form).folder_edit(), value=folder)
    driver.click(parent=form, text=NEXT)
