import type { SvgIconComponent } from '@mui/icons-material';
import InboxIcon from '@mui/icons-material/Inbox';
import GridViewIcon from '@mui/icons-material/GridView';
import FolderOpenIcon from '@mui/icons-material/FolderOpen';
import FolderIcon from '@mui/icons-material/Folder';
import ArchiveIcon from '@mui/icons-material/Archive';
import DashboardIcon from '@mui/icons-material/Dashboard';
import WorkIcon from '@mui/icons-material/Work';
import BusinessCenterIcon from '@mui/icons-material/BusinessCenter';
import BusinessIcon from '@mui/icons-material/Business';
import ApartmentIcon from '@mui/icons-material/Apartment';
import AccountBalanceIcon from '@mui/icons-material/AccountBalance';
import StoreIcon from '@mui/icons-material/Store';
import CodeIcon from '@mui/icons-material/Code';
import TerminalIcon from '@mui/icons-material/Terminal';
import ComputerIcon from '@mui/icons-material/Computer';
import DeveloperModeIcon from '@mui/icons-material/DeveloperMode';
import StorageIcon from '@mui/icons-material/Storage';
import CloudIcon from '@mui/icons-material/Cloud';
import ApiIcon from '@mui/icons-material/Api';
import BugReportIcon from '@mui/icons-material/BugReport';
import SchoolIcon from '@mui/icons-material/School';
import ScienceIcon from '@mui/icons-material/Science';
import PsychologyIcon from '@mui/icons-material/Psychology';
import BiotechIcon from '@mui/icons-material/Biotech';
import CalculateIcon from '@mui/icons-material/Calculate';
import FunctionsIcon from '@mui/icons-material/Functions';
import BrushIcon from '@mui/icons-material/Brush';
import PaletteIcon from '@mui/icons-material/Palette';
import DrawIcon from '@mui/icons-material/Draw';
import ColorLensIcon from '@mui/icons-material/ColorLens';
import AutoAwesomeIcon from '@mui/icons-material/AutoAwesome';
import HomeIcon from '@mui/icons-material/Home';
import PersonIcon from '@mui/icons-material/Person';
import FavoriteIcon from '@mui/icons-material/Favorite';
import StarIcon from '@mui/icons-material/Star';
import LightbulbIcon from '@mui/icons-material/Lightbulb';
import EmojiObjectsIcon from '@mui/icons-material/EmojiObjects';
import GamesIcon from '@mui/icons-material/Games';
import SportsIcon from '@mui/icons-material/Sports';
import SportsEsportsIcon from '@mui/icons-material/SportsEsports';
import MusicNoteIcon from '@mui/icons-material/MusicNote';
import MovieIcon from '@mui/icons-material/Movie';
import TheaterComedyIcon from '@mui/icons-material/TheaterComedy';
import FlightIcon from '@mui/icons-material/Flight';
import DirectionsCarIcon from '@mui/icons-material/DirectionsCar';
import TrainIcon from '@mui/icons-material/Train';
import SailingIcon from '@mui/icons-material/Sailing';
import ExploreIcon from '@mui/icons-material/Explore';
import MapIcon from '@mui/icons-material/Map';
import RestaurantIcon from '@mui/icons-material/Restaurant';
import LocalCafeIcon from '@mui/icons-material/LocalCafe';
import LocalPizzaIcon from '@mui/icons-material/LocalPizza';
import CakeIcon from '@mui/icons-material/Cake';
import LocalBarIcon from '@mui/icons-material/LocalBar';
import RamenDiningIcon from '@mui/icons-material/RamenDining';
import ParkIcon from '@mui/icons-material/Park';
import PetsIcon from '@mui/icons-material/Pets';
import ForestIcon from '@mui/icons-material/Forest';
import GrassIcon from '@mui/icons-material/Grass';
import WbSunnyIcon from '@mui/icons-material/WbSunny';
import ShoppingCartIcon from '@mui/icons-material/ShoppingCart';
import LocalMallIcon from '@mui/icons-material/LocalMall';
import PaymentIcon from '@mui/icons-material/Payment';
import AccountBalanceWalletIcon from '@mui/icons-material/AccountBalanceWallet';
import AttachMoneyIcon from '@mui/icons-material/AttachMoney';
import TrendingUpIcon from '@mui/icons-material/TrendingUp';
import ChatIcon from '@mui/icons-material/Chat';
import ForumIcon from '@mui/icons-material/Forum';
import GroupsIcon from '@mui/icons-material/Groups';
import PermIdentityIcon from '@mui/icons-material/PermIdentity';
import CampaignIcon from '@mui/icons-material/Campaign';
import PublicIcon from '@mui/icons-material/Public';
import FitnessCenterIcon from '@mui/icons-material/FitnessCenter';
import DirectionsRunIcon from '@mui/icons-material/DirectionsRun';
import SelfImprovementIcon from '@mui/icons-material/SelfImprovement';
import LocalHospitalIcon from '@mui/icons-material/LocalHospital';
import HealingIcon from '@mui/icons-material/Healing';
import SpaIcon from '@mui/icons-material/Spa';
import BuildIcon from '@mui/icons-material/Build';
import ConstructionIcon from '@mui/icons-material/Construction';
import HandymanIcon from '@mui/icons-material/Handyman';
import SettingsIcon from '@mui/icons-material/Settings';
import ExtensionIcon from '@mui/icons-material/Extension';
import CategoryIcon from '@mui/icons-material/Category';

export type IconComponent = SvgIconComponent;

/** The icons the picker offers, in the order it shows them. */
export const pickerIcons: ReadonlyArray<readonly [string, IconComponent]> = [
  ['Inbox', InboxIcon],
  ['GridView', GridViewIcon],
  ['FolderOpen', FolderOpenIcon],
  ['Folder', FolderIcon],
  ['Archive', ArchiveIcon],
  ['Dashboard', DashboardIcon],
  ['Work', WorkIcon],
  ['BusinessCenter', BusinessCenterIcon],
  ['Business', BusinessIcon],
  ['Apartment', ApartmentIcon],
  ['AccountBalance', AccountBalanceIcon],
  ['Store', StoreIcon],
  ['Code', CodeIcon],
  ['Terminal', TerminalIcon],
  ['Computer', ComputerIcon],
  ['DeveloperMode', DeveloperModeIcon],
  ['Storage', StorageIcon],
  ['Cloud', CloudIcon],
  ['Api', ApiIcon],
  ['BugReport', BugReportIcon],
  ['School', SchoolIcon],
  ['Science', ScienceIcon],
  ['Psychology', PsychologyIcon],
  ['Biotech', BiotechIcon],
  ['Calculate', CalculateIcon],
  ['Functions', FunctionsIcon],
  ['Brush', BrushIcon],
  ['Palette', PaletteIcon],
  ['Draw', DrawIcon],
  ['ColorLens', ColorLensIcon],
  ['AutoAwesome', AutoAwesomeIcon],
  ['Home', HomeIcon],
  ['Person', PersonIcon],
  ['Favorite', FavoriteIcon],
  ['Star', StarIcon],
  ['Lightbulb', LightbulbIcon],
  ['EmojiObjects', EmojiObjectsIcon],
  ['Games', GamesIcon],
  ['Sports', SportsIcon],
  ['SportsEsports', SportsEsportsIcon],
  ['MusicNote', MusicNoteIcon],
  ['Movie', MovieIcon],
  ['TheaterComedy', TheaterComedyIcon],
  ['Flight', FlightIcon],
  ['DirectionsCar', DirectionsCarIcon],
  ['Train', TrainIcon],
  ['Sailing', SailingIcon],
  ['Explore', ExploreIcon],
  ['Map', MapIcon],
  ['Restaurant', RestaurantIcon],
  ['LocalCafe', LocalCafeIcon],
  ['LocalPizza', LocalPizzaIcon],
  ['Cake', CakeIcon],
  ['LocalBar', LocalBarIcon],
  ['RamenDining', RamenDiningIcon],
  ['Park', ParkIcon],
  ['Pets', PetsIcon],
  ['Forest', ForestIcon],
  ['Grass', GrassIcon],
  ['WbSunny', WbSunnyIcon],
  ['ShoppingCart', ShoppingCartIcon],
  ['LocalMall', LocalMallIcon],
  ['Payment', PaymentIcon],
  ['AccountBalanceWallet', AccountBalanceWalletIcon],
  ['AttachMoney', AttachMoneyIcon],
  ['TrendingUp', TrendingUpIcon],
  ['Chat', ChatIcon],
  ['Forum', ForumIcon],
  ['Groups', GroupsIcon],
  ['PermIdentity', PermIdentityIcon],
  ['Campaign', CampaignIcon],
  ['Public', PublicIcon],
  ['FitnessCenter', FitnessCenterIcon],
  ['DirectionsRun', DirectionsRunIcon],
  ['SelfImprovement', SelfImprovementIcon],
  ['LocalHospital', LocalHospitalIcon],
  ['Healing', HealingIcon],
  ['Spa', SpaIcon],
  ['Build', BuildIcon],
  ['Construction', ConstructionIcon],
  ['Handyman', HandymanIcon],
  ['Settings', SettingsIcon],
  ['Extension', ExtensionIcon],
  ['Category', CategoryIcon],
];
