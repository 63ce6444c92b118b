// What the monitoring feature plugs into the foundation when it loads.
import { createElement } from 'react';
import { registerLandingResolver } from '../foundation/auth/landingRoute';
import { registerFeedReaderDrawer } from '../foundation/frame/feedReaderMount';
import { resolveOfficialLanding } from './onboarding/landing';
import { FeedReaderDrawer } from './reader/FeedReaderDrawer';

registerFeedReaderDrawer(() => createElement(FeedReaderDrawer));
registerLandingResolver(resolveOfficialLanding);
