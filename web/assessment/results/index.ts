export { ResultScreen } from './ResultScreen';
export { ReviewedCard } from './ReviewedCard';
