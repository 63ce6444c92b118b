// What the monitoring feature plugs into the foundation when it loads.
import { createElement } from 'react';
import { registerFeedReaderDrawer } from '../foundation/frame/feedReaderMount';
import { FeedReaderDrawer } from './reader/FeedReaderDrawer';

registerFeedReaderDrawer(() => createElement(FeedReaderDrawer));
