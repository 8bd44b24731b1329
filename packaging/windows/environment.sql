-- The PATH entry of the installation folder, added to the MSI that wixl made
-- (its XML has no Environment element), one query a line.  Name "=-*PATH":
-- set at installation (=), taken back at removal (-), the machine's variable
-- (*); Value "[~];[INSTALLDIR]": the folder after the PATH there is.  Windows
-- Installer's own actions, at their standard places in the sequence, write
-- and take back the entry and tell the running programs of the change.
CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)
INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Programs')
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)
